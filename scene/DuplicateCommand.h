#pragma once

#include "scene/EditCommand.h"

namespace graph {

// Puts copies, already made and placed, into the scene.
class DuplicateCommand : public EditCommand {
public:
    explicit DuplicateCommand(ModelList copies);
    void redo() override;
    void undo() override;
};

} // namespace graph
