#pragma once

#include "scene/EditCommand.h"

namespace graph {

// Puts models into the scene.
class AddCommand : public EditCommand {
public:
    explicit AddCommand(ModelList models);
    void redo() override;
    void undo() override;
};

} // namespace graph
