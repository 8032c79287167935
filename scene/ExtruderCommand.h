#pragma once

#include "scene/EditCommand.h"

#include <vector>

namespace graph {

// Gives the selection one extruder (1 left, 2 right); undo gives each model its own again.
class ExtruderCommand : public EditCommand {
public:
    ExtruderCommand(ModelList selection, int extruder);
    void redo() override;
    void undo() override;

private:
    int extruder_;
    std::vector<int> saved_;
};

} // namespace graph
