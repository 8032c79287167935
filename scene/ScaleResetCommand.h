#pragma once

#include "scene/ScaleCommandBase.h"

#include <vector>

namespace graph {

// Takes the scaling out of each model's placement, about the centre of the bottom of the
// selection's box, so that the model keeps only the scale of its own transform.
class ScaleResetCommand : public ScaleCommandBase {
public:
    explicit ScaleResetCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<FaceModel::PlacementState> saved_;
};

} // namespace graph
