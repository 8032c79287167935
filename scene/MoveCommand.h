#pragma once

#include "geometry/Vec3.h"
#include "scene/EditCommand.h"

namespace graph {

// Moves the selection by an offset. The move tool rewrites the offset between an undo and a
// redo while it drags.
class MoveCommand : public EditCommand {
public:
    MoveCommand(ModelList selection, const Vec3& offset);
    void redo() override;
    void undo() override;

    void setOffset(const Vec3& offset) { offset_ = offset; }

private:
    Vec3 offset_;
};

} // namespace graph
