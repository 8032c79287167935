#pragma once

#include "scene/RotateCommandBase.h"

#include <vector>

namespace graph {

// Takes the rotation out of each model's placement, turning about the centre of the
// selection's box, so that the model keeps only the rotation of its own transform.
class RotationResetCommand : public RotateCommandBase {
public:
    explicit RotationResetCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<FaceModel::PlacementState> saved_;
};

} // namespace graph
