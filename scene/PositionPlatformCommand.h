#pragma once

#include "geometry/Vec3.h"
#include "scene/EditCommand.h"

#include <vector>

namespace graph {

// Drops each model onto the platform by its own box, measured when the command is made.
class PositionPlatformCommand : public EditCommand {
public:
    explicit PositionPlatformCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<Vec3> offsets_;
};

} // namespace graph
