#pragma once

#include "scene/EditCommand.h"

#include <vector>

namespace graph {

// Gives each model of the selection its default extruder.
class ExtruderResetCommand : public EditCommand {
public:
    explicit ExtruderResetCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<int> saved_;
};

} // namespace graph
