#pragma once

#include "scene/Command.h"
#include "scene/SupportRoots.h"

#include <vector>

namespace graph {

// Removes the given columns, each with its subtree, unpicking and unhovering all of them.
// Takes only columns that have an owner model when it is made. Undo puts every column back
// where it was: a root at the end of its model's list, a child under the parent it had.
class SupportClearCommand : public Command {
public:
    explicit SupportClearCommand(const SupportList& nodes);

    void redo() override;
    void undo() override;

private:
    SupportList nodes_;
    std::vector<QSharedPointer<FaceModel>> owners_;
    SupportList parents_;
};

} // namespace graph
