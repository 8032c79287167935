#pragma once

#include "geometry/Vec3.h"
#include "scene/EditCommand.h"

namespace graph {

// Moves the selection as one so that the centre of its box stands over the platform's
// centre; the offset is measured when the command is applied.
class PositionCenterCommand : public EditCommand {
public:
    explicit PositionCenterCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    Vec3 offset_;
};

} // namespace graph
