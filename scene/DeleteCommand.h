#pragma once

#include "scene/EditCommand.h"

#include <vector>

namespace graph {

// Takes models out of the scene. Undo puts the very same models back, picked again when they
// were picked.
class DeleteCommand : public EditCommand {
public:
    explicit DeleteCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<bool> picked_;
};

} // namespace graph
