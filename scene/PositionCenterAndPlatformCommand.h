#pragma once

#include "geometry/Vec3.h"
#include "scene/EditCommand.h"

#include <vector>

namespace graph {

// Centres each model over the platform and drops it onto it, each by its own box measured
// when the command is made.
class PositionCenterAndPlatformCommand : public EditCommand {
public:
    explicit PositionCenterAndPlatformCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<Vec3> offsets_;
};

} // namespace graph
